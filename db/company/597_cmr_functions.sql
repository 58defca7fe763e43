-- Company database: the invoice generated from a consignment note.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- o_gen_fact_din_cmr: an invoice of type ptipdoc (FactFI, FactFE, FactCI or
-- FactCE) dated pdatadoc from the note (pdatacmr, ptipcmr, pnrcmr): the
-- note's partner, currency, rate and remark, its lines with their articles,
-- quantities, prices and VAT rates (each line remembering its source line),
-- the totals, and the generation link in doc_creare. An empty pnrdoc takes
-- the next number of the type's series; the number used is returned.
-- Everything happens in the caller's statement: a refusal leaves nothing.
-- ---------------------------------------------------------------------------
create or replace function o_gen_fact_din_cmr(pemitent text, pdatacmr date, ptipcmr text, pnrcmr text,
                                              pdatadoc date, ptipdoc text, inout pnrdoc text)
returns text
language plpgsql
as $$
declare
    lcmr doc%rowtype;
begin
    if pdatadoc is null then
        raise exception 'Data documentului generat lipseste';
    end if;
    if coalesce(ptipdoc, '') not in ('FactFI', 'FactFE', 'FactCI', 'FactCE') then
        raise exception 'Dintr-un CMR se genereaza doar FactFI, FactFE, FactCI sau FactCE, nu "%"', coalesce(ptipdoc, '');
    end if;
    select * into lcmr
      from doc
     where data_doc = pdatacmr and tip_doc = ptipcmr and nr_doc = pnrcmr;
    if not found or ptipcmr is distinct from 'CMR' then
        raise exception 'CMR-ul % din % nu exista', coalesce(pnrcmr, ''), to_char(pdatacmr, 'DD.MM.YYYY');
    end if;
    if not exists (select 1 from doc_poz
                    where data_doc = pdatacmr and tip_doc = ptipcmr and nr_doc = pnrcmr) then
        raise exception 'CMR-ul % nu are pozitii', pnrcmr;
    end if;

    pnrdoc := nullif(trim(coalesce(pnrdoc, '')), '');
    if pnrdoc is null then
        select n.vser_nr_doc into pnrdoc
          from o_gen_calc_nr_doc(ptipdoc, pemitent, '', pdatadoc::timestamp) n;
    end if;
    if exists (select 1 from doc where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc) then
        raise exception 'Documentul % % din % exista deja', ptipdoc, pnrdoc, to_char(pdatadoc, 'DD.MM.YYYY');
    end if;

    insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, obs_txt, emitent, operator, data_crono,
                     data_doc_baza, tip_doc_baza, nr_doc_baza)
    values (pdatadoc, ptipdoc, pnrdoc, lcmr.partener, coalesce(lcmr.moneda, 'Lei'), coalesce(lcmr.curs, 1),
            lcmr.obs_txt, pemitent, pemitent, localtimestamp, lcmr.data_doc, lcmr.tip_doc, lcmr.nr_doc);

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                         data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
    select pdatadoc, ptipdoc, pnrdoc, p.scv, p.articol, p.um, p.cant, p.pret,
           o_cota_tva_preluata(p.proc_tva, p.data_doc, pdatadoc, o_grupa_tva_articol(p.articol)), p.data_doc, p.tip_doc, p.nr_doc, p.scv
      from doc_poz p
     where p.data_doc = pdatacmr and p.tip_doc = ptipcmr and p.nr_doc = pnrcmr;

    perform o_doc_valori_din_pozitii(pdatadoc, ptipdoc, pnrdoc);

    insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
    values (pdatadoc, ptipdoc, pnrdoc, pdatacmr, ptipcmr, pnrcmr);
end;
$$;
