-- Company database: document types and kinds, and the posting rules that
-- give a new document its default accounts per type and currency.
--
-- The document-type tables are shared with the nomenclature screens; they
-- are created here only when no earlier file made them.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Document types. The flags say what a type is: a payment or a collection
-- (bank, cash, sundry), whether it moves stock, whether it is posted.
-- ---------------------------------------------------------------------------
create table if not exists tip_doc (
    tip_doc                          varchar(7) not null,
    clasa                            varchar(50),
    grupa                            varchar(50),
    incasare_b                       boolean not null default false,
    plata_b                          boolean not null default false,
    incasare_c                       boolean not null default false,
    plata_c                          boolean not null default false,
    incasare_debcred                 boolean not null default false,
    plata_debcred                    boolean not null default false,
    da_nu_efect_financiar            boolean not null default false,
    repartizabil                     boolean not null default false,
    urm_incasare                     boolean not null default false,
    urm_plata                        boolean not null default false,
    stoc_intrare                     boolean not null default false,
    stoc_iesire                      boolean not null default false,
    da_nu_scadere_completa_stoc      boolean not null default false,
    da_nu_doc_poz_cu_pret            boolean not null default false,
    da_nu_cant_negativa              boolean not null default false,
    da_nu_comanda                    boolean not null default false,
    special                          boolean not null default false,
    intocmire                        boolean not null default false,
    structura                        boolean not null default false,
    rol_referent                     text,
    denumire_doc                     varchar(50),
    da_nu_contare                    boolean not null default false,
    aplicatie                        varchar(50),
    calc_nr_doc_regula               varchar(7),
    data_ultimei_modif               date,
    serie_doc                        varchar(5),
    nr_doc                           integer,
    jurnal                           varchar(10),
    scv                              integer,
    nr_zile_data_doc_in_viitor       integer,
    discontinued                     boolean not null default false,
    constraint tip_doc_pk primary key (tip_doc)
);

-- The side of the partner's account a financial type moves, the one rule
-- every reader of a link or of a financial document's advance reads (the
-- paid and collected sums, the rests, the postings, the authors' balance,
-- the lists): 'D' debits it (linked, it adds to the document's paid sum: it
-- settles a supplier's document and refunds a customer's; unlinked, an
-- advance paid or a debt taken off), 'C' credits it (it adds to the
-- collected sum: it settles a customer's document and refunds a supplier's;
-- unlinked, an advance received or a debt owed to the partner). A type of
-- the class that moves money ('Financiar') always has one: without it a
-- payment would settle nothing and post nowhere. The accounting note alone
-- (NC), kept in that class for its journal, moves no partner's account: it
-- posts only the lines typed on it, and has none. The cash and bank flags
-- say by what means a type pays or collects, and never the other way than
-- this rule (an empty side does not satisfy them either).
alter table tip_doc add column if not exists sens_partener varchar(1);
alter table tip_doc add constraint tip_doc_sens_partener_ck check (sens_partener in ('D', 'C'));
alter table tip_doc add constraint tip_doc_sens_partener_flags_ck
    check ((not (incasare_b or incasare_c) or sens_partener is not distinct from 'C')
           and (not (plata_b or plata_c) or sens_partener is not distinct from 'D'));
-- A type moves money by its class, whatever its case or blanks ('financiar',
-- 'Financiar '), or by any of its payment or collection flags (bank, cash,
-- sundry: plata_debcred, incasare_debcred among them).
alter table tip_doc add constraint tip_doc_sens_partener_clasa_ck
    check (sens_partener is not null or tip_doc = 'NC'
           or (upper(regexp_replace(coalesce(clasa, ''), '\s', '', 'g')) <> 'FINANCIAR'
               and not (plata_b or plata_c or plata_debcred or incasare_b or incasare_c or incasare_debcred)));

-- The class of a type that moves money is kept as every reader compares it
-- ('Financiar'), however it was typed; a type that moves money by its class
-- or by any of its flags and names no side is refused, with the choice the
-- clerk has to make.
create or replace function o_tip_doc_sens_partener_trg()
returns trigger
language plpgsql
as $$
begin
    if upper(regexp_replace(coalesce(new.clasa, ''), '\s', '', 'g')) = 'FINANCIAR' then
        new.clasa := 'Financiar';
    end if;
    if new.sens_partener is null and new.tip_doc <> 'NC'
       and (new.clasa = 'Financiar' or new.plata_b or new.plata_c or new.plata_debcred
            or new.incasare_b or new.incasare_c or new.incasare_debcred) then
        raise exception 'Tipul de document % misca bani (%): completati sensul contului partenerului, '
                        'D pentru o plata (debiteaza contul partenerului) sau C pentru o incasare (il crediteaza)',
                        new.tip_doc,
                        array_to_string(array_remove(array[
                            case when new.clasa = 'Financiar' then 'clasa Financiar' end,
                            case when new.plata_b then 'plata prin banca' end,
                            case when new.plata_c then 'plata prin casa' end,
                            case when new.plata_debcred then 'plata diversa' end,
                            case when new.incasare_b then 'incasare prin banca' end,
                            case when new.incasare_c then 'incasare prin casa' end,
                            case when new.incasare_debcred then 'incasare diversa' end], null), ', ')
            using errcode = 'P0001';
    end if;
    return new;
end;
$$;

create trigger tip_doc_sens_partener
before insert or update on tip_doc
for each row execute function o_tip_doc_sens_partener_trg();

-- How far a VAT amount typed beside its rate may stand from its base at that
-- rate (o_tva_suma_refuz): a ban, the rounding of one amount, for most
-- kinds; a customs declaration states its taxes to the leu.
alter table tip_doc add column if not exists toleranta_tva numeric(15,2) not null default 0.01;
alter table tip_doc add constraint tip_doc_toleranta_tva_ck check (toleranta_tva >= 0);

-- A document names a type of the catalogue: every list and the postings
-- read a document through its type, so a type that is not there is refused
-- (the program names the value and the table in its message).
alter table doc add constraint doc_tip_doc_fk foreign key (tip_doc) references tip_doc (tip_doc) on update cascade;

-- Kinds of a document within its type ("Taxare Inversa", "Marfa din aviz").
create table if not exists tip_doc_fel (
    tip_doc                          varchar(7) not null,
    tip_doc_fel                      varchar(15) not null,
    discontinued                     boolean not null default false,
    constraint tip_doc_fel_pk primary key (tip_doc, tip_doc_fel)
);

-- The rule every VAT amount stored beside its rate answers to (a guarantee
-- of a header or of its schedule, a customs declaration's VAT row): the
-- amount is its base at that rate, within the rounding its document's kind
-- allows (tip_doc.toleranta_tva). The refusal names the row, the amounts,
-- the rate and the VAT the rate gives; null when the amount stands. An
-- amount without a rate is a rate of 0, and owes no VAT.
create function o_tva_suma_refuz(pce text, pbaza double precision, pcu_tva boolean, ptva double precision,
                                 pproc_tva double precision, ptip_doc varchar)
returns text
language sql stable as $$
    select case
             when abs(coalesce(ptva, 0)::numeric - c.tva) > c.toleranta
             then format('%s: TVA-ul de %s nu este %s din %s%s; la aceasta cota TVA-ul este %s',
                         pce, o_suma_text(coalesce(ptva, 0)::numeric), o_cota_tva_text(coalesce(pproc_tva, 0)),
                         o_suma_text(coalesce(pbaza, 0)::numeric), case when pcu_tva then ' (cu TVA)' else '' end,
                         o_suma_text(c.tva))
           end
      from (select case when pcu_tva then o_tva_din_total(coalesce(pbaza, 0)::numeric, pproc_tva)
                        else o_tva_din_baza(coalesce(pbaza, 0)::numeric, pproc_tva) end as tva,
                   coalesce((select k.toleranta_tva from tip_doc k where k.tip_doc = ptip_doc), 0.01) as toleranta) c
$$;

-- ---------------------------------------------------------------------------
-- Posting rules: the default accounts of a document of a type in a currency.
-- ---------------------------------------------------------------------------
create table regula_contare (
    tip_doc                          varchar(7) not null,
    moneda                           varchar(3) not null,
    conts_doc                        varchar(7),
    conta_doc                        varchar(25),
    conts_doc_tva                    varchar(7),
    conta_doc_tva                    varchar(25),
    conts_gar                        varchar(7),
    conta_gar                        varchar(25),
    conts_gar_tva                    varchar(7),
    conta_gar_tva                    varchar(25),
    conts_gar_coresp                 varchar(7),
    conta_gar_coresp                 varchar(25),
    conts_avans                      varchar(7),
    conta_avans                      varchar(25),
    conts_avans_tva                  varchar(7),
    conta_avans_tva                  varchar(25),
    conts_direct_coresp              varchar(7),
    conta_direct_coresp              varchar(25),
    discontinued                     boolean not null default false,
    constraint regula_contare_pk primary key (tip_doc, moneda),
    constraint regula_contare_tip_doc_fk foreign key (tip_doc)
        references tip_doc (tip_doc) on update cascade,
    constraint regula_contare_moneda_fk foreign key (moneda)
        references moneda (moneda) on update cascade
);

-- ---------------------------------------------------------------------------
-- The types of the purchasing documents and of the documents that pay them,
-- and the kinds the programs act on.
-- ---------------------------------------------------------------------------
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, urm_plata, urm_incasare, plata_b, plata_c,
                     incasare_b, incasare_c, plata_debcred, stoc_intrare, da_nu_contare, aplicatie, jurnal,
                     sens_partener)
values ('FactFI', 'Comercial', 'Furnizori', 'Factura furnizor intern', true, false, false, false,
        false, false, false, true, true, 'Furnizori', 'JC', null),
       ('FactFE', 'Comercial', 'Furnizori', 'Factura furnizor extern', true, false, false, false,
        false, false, false, true, true, 'Furnizori', 'JC', null),
       ('AVZ_F', 'Comercial', 'Furnizori', 'Aviz furnizor', false, false, false, false,
        false, false, false, true, true, 'Furnizori', 'JC', null),
       ('DVI', 'Comercial', 'Furnizori', 'Declaratie vamala de import', true, false, false, false,
        false, false, false, false, true, 'Furnizori', 'JC', null),
       ('NIR', 'Stoc', 'Receptii', 'Nota de receptie', false, false, false, false,
        false, false, false, true, false, 'Furnizori', 'JD', null),
       ('Cmd_F', 'Comercial', 'Comenzi', 'Comanda furnizor', false, false, false, false,
        false, false, false, false, false, 'Furnizori', null, null),
       ('Contr_F', 'Comercial', 'Contracte', 'Contract furnizor', false, false, false, false,
        false, false, false, false, false, 'Furnizori', null, null),
       ('Ch_PL', 'Financiar', 'Casa', 'Chitanta de plata', false, false, false, true,
        false, false, false, false, true, 'Furnizori', 'JCS', 'D'),
       ('OP_PL', 'Financiar', 'Banca', 'Ordin de plata', false, false, true, false,
        false, false, false, false, true, 'Furnizori', 'JB', 'D'),
       ('CEC_PL', 'Financiar', 'Banca', 'Cec de plata', false, false, true, false,
        false, false, false, false, true, 'Furnizori', 'JB', 'D'),
       ('BO_PL', 'Financiar', 'Banca', 'Bilet la ordin de plata', false, false, true, false,
        false, false, false, false, true, 'Furnizori', 'JB', 'D'),
       ('Reg_PL', 'Financiar', 'Diverse', 'Reglare plata', false, false, false, false,
        false, false, true, false, true, 'Furnizori', 'JD', 'D'),
       ('DIV_PL', 'Financiar', 'Diverse', 'Plata diversa', false, false, false, false,
        false, false, true, false, true, 'Furnizori', 'JD', 'D'),
       ('Ch_INC', 'Financiar', 'Casa', 'Chitanta de incasare', false, false, false, false,
        false, true, false, false, true, 'Furnizori', 'JCS', 'C'),
       ('OP_INC', 'Financiar', 'Banca', 'Incasare prin banca', false, false, false, false,
        true, false, false, false, true, 'Furnizori', 'JB', 'C')
on conflict (tip_doc) do nothing;

-- A customs declaration states its taxes, its VAT among them, to the leu.
update tip_doc set toleranta_tva = 1 where tip_doc = 'DVI';

insert into tip_doc_fel (tip_doc, tip_doc_fel, discontinued)
values ('FactFI', 'Taxare Inversa', false),
       ('FactFI', 'Marfa din aviz', false),
       ('FactFI', 'Autofacturare', false),
       ('FactFI', 'Servicii', false),
       ('FactFI', 'Utilitati', false),
       ('FactFI', 'Avans', true),
       ('FactFE', 'Taxare Inversa', false),
       ('FactFE', 'Autofacturare', false),
       ('AVZ_F', 'Urmeaza factura', false),
       ('NIR', 'In Curs', false),
       ('Cmd_F', 'Transport', false),
       ('Contr_F', 'Livrari', false),
       ('Contr_F', 'ServiciiPer', false),
       ('Contr_F', 'Clauze', false),
       ('Contr_F', 'Leasing', false)
on conflict (tip_doc, tip_doc_fel) do nothing;

-- A reverse-charge purchase line is marked with this treatment; the invoice
-- totals keep its VAT apart.
insert into tip_tratare_tva (tip_tratare_tva, den_tip_tratare_tva, da_nu_jurnal_cump, da_nu_jurnal_vanz,
                             da_nu_tva_mare, da_nu_tva_mic, da_nu_tva_zero, discontinued, da_nu_taxare_inversa)
values ('TaxInversa', 'Taxare inversa la cumparare', true, false, true, false, false, false, true)
on conflict (tip_tratare_tva) do nothing;
