-- Company database: server functions of the external supplier invoices and
-- of the customs import declarations.

set client_min_messages = warning;

-- The self-invoice's type and kind.
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, urm_plata, urm_incasare, plata_b, plata_c,
                     incasare_b, incasare_c, plata_debcred, stoc_intrare, da_nu_contare, aplicatie, jurnal)
values ('FactCI', 'Comercial', 'Clienti', 'Factura client intern', false, true, false, false,
        false, false, false, false, true, 'Furnizori', 'JV')
on conflict (tip_doc) do nothing;

insert into tip_doc_fel (tip_doc, tip_doc_fel, discontinued)
values ('FactCI', 'Autofacturare', false)
on conflict do nothing;

-- ---------------------------------------------------------------------------
-- o_proc_taxa_vamala: the customs-duty percentage of an article, from the
-- tariff row of its tariff position. No row when the article has no tariff
-- position or the position no tariff row. The percentage belongs to the
-- article alone: whether other documents already hold the article does not
-- change it.
-- ---------------------------------------------------------------------------
create or replace function o_proc_taxa_vamala(particol text)
returns table (articol varchar, proc_taxa_vamala numeric(18,2))
language sql
stable
as $$
    select a.articol, round(t.proc_taxa_vamala::numeric, 2)::numeric(18,2)
      from articol a
      join tarif_vamal t on t.poz_tarifara = a.poz_tarifara
     where a.articol = particol and t.proc_taxa_vamala is not null;
$$;

-- ---------------------------------------------------------------------------
-- o_cl_gen_factci_din_factce: the self-invoice (FactCI) of a service invoice
-- received from abroad. The self-invoice is issued in Lei at the external
-- invoice's rate, with the VAT of each article, is based on the external
-- invoice and linked to it; one transaction, all or nothing.
-- ---------------------------------------------------------------------------
create or replace function o_cl_gen_factci_din_factce(pdata_doc date, ptip_doc text, pnr_doc text, pemitent text,
                                                      poperator text, pdata_doc_sursa date, ptip_doc_sursa text,
                                                      pnr_doc_sursa text, ptip_doc_fel text, ppartener text)
returns boolean
language plpgsql
volatile
as $$
declare
    s doc%rowtype;
    lcurs double precision;
    lsursa text := format('%s %s/%s', ptip_doc_sursa, pnr_doc_sursa, to_char(pdata_doc_sursa, 'DD.MM.YYYY'));
    ln integer;
begin
    select * into s from doc
     where data_doc = pdata_doc_sursa and tip_doc = ptip_doc_sursa and nr_doc = pnr_doc_sursa;
    if not found then
        raise exception 'Factura % nu exista', lsursa;
    end if;
    if coalesce(trim(pnr_doc), '') = '' or pdata_doc is null then
        raise exception 'Numar document necompletat';
    end if;
    if exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul %/% exista deja', pnr_doc, to_char(pdata_doc, 'DD.MM.YYYY');
    end if;
    if exists (select 1 from doc
                where data_doc_baza = pdata_doc_sursa and tip_doc_baza = ptip_doc_sursa and nr_doc_baza = pnr_doc_sursa) then
        raise exception 'Factura % are deja document asociat', lsursa;
    end if;
    if exists (select 1 from doc_poz p left join articol a on a.articol = p.articol
                where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa
                  and (coalesce(p.da_nu_repartizabil_marfa, false) or coalesce(a.da_nu_stocabil, false))) then
        raise exception 'Factura contine pozitii stocabile sau repartizabile in marfa';
    end if;
    lcurs := case when coalesce(s.moneda, 'Lei') = 'Lei' then 1 else s.curs end;
    if lcurs is null or lcurs <= 0 then
        raise exception 'Factura % in % nu are curs', lsursa, s.moneda;
    end if;

    insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru,
                     magazie_sursa, moneda, curs, data_emitere, data_scadenta, data_crono, da_nu_contare,
                     da_nu_jurnal_tva, data_doc_baza, tip_doc_baza, nr_doc_baza, doc_la_partener, obs_txt)
    values (pdata_doc, ptip_doc, pnr_doc, ptip_doc_fel, pemitent, poperator, ppartener, s.eu_punct_lucru,
            s.magazie_sursa, 'Lei', 1, pdata_doc, pdata_doc, localtimestamp, true, true,
            pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa, s.nr_doc,
            left(format('Autofactura pentru %s (%s)', lsursa, s.partener), 200));

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, pret_mon,
                         val_poz_recalc, proc_tva, tip_tratare_tva, conts, conta, loc, com_int, gr_chelt_ven_postc,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdata_doc, ptip_doc, pnr_doc, p.scv, p.articol, p.detaliu_articol, p.um, p.cant,
           round((coalesce(p.pret, 0) * lcurs)::numeric, 4)::double precision, p.pret,
           round((coalesce(p.cant, 0) * coalesce(p.pret, 0) * lcurs)::numeric, 2)::double precision,
           coalesce(nullif(p.proc_tva, 0), a.proc_tva, 0), p.tip_tratare_tva, p.conts, p.conta, p.loc, p.com_int,
           p.gr_chelt_ven_postc, p.data_doc, p.tip_doc, p.nr_doc, p.scv
      from doc_poz p
      left join articol a on a.articol = p.articol
     where p.data_doc = pdata_doc_sursa and p.tip_doc = ptip_doc_sursa and p.nr_doc = pnr_doc_sursa;
    get diagnostics ln = row_count;
    if ln = 0 then
        raise exception 'Factura % nu are pozitii', lsursa;
    end if;

    update doc d
       set val_mon_marfa = x.baza, val_mon_tva = x.tva, val_mon = x.baza + x.tva
      from (select round(sum(p.cant * p.pret)::numeric, 2)::double precision as baza,
                   round(sum(p.cant * p.pret * coalesce(p.proc_tva, 0) / 100)::numeric, 2)::double precision as tva
              from doc_poz p
             where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc) x
     where d.data_doc = pdata_doc and d.tip_doc = ptip_doc and d.nr_doc = pnr_doc;

    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdata_doc, ptip_doc, pnr_doc, pdata_doc_sursa, ptip_doc_sursa, pnr_doc_sursa);
    return true;
end;
$$;
