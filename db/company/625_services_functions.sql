-- Server functions of the outside-service clients.

-- Keeps one raw SOAP text exchanged with the treasury: "C" a request, "R" an
-- answer, under the financial document it was about.
create or replace function o_genereaza_log_tina(pdata_doc date, ptip_doc text, pnr_doc text,
                                                ptip_cerere text, pcerere text)
returns boolean
language plpgsql as $$
begin
    insert into log_tina (data_doc, tip_doc, nr_doc, tip_cerere, cerere)
    values (pdata_doc, ptip_doc, pnr_doc, ptip_cerere, pcerere);
    return true;
end;
$$;

-- The JSON body of a new Fan Courier consignment note.
create or replace function o_awb_fan_v2_genereaza(
    pclientid text, pservice text, pbank text, pbankaccount text, pparcel integer, penvelopes integer,
    pweight double precision, pcod double precision, pdeclaredvalue double precision, ppayment text,
    prefund text, preturnpayment text, pobservation text, pcontent text, plength double precision,
    pheight double precision, pwidth double precision, pcostcenter text, poptions text, pname text,
    pcontactperson text, pphone text, pemail text, pcounty text, plocality text, pstreet text,
    pstreetno text, pzipcode text, out pjson text)
language plpgsql stable as $$
begin
    pjson := jsonb_build_object(
        'clientId', pclientid,
        'shipments', jsonb_build_array(jsonb_build_object(
            'info', jsonb_build_object(
                'service', pservice,
                'bank', coalesce(pbank, ''),
                'bankAccount', coalesce(pbankaccount, ''),
                'packages', jsonb_build_object('parcel', coalesce(pparcel, 0),
                                               'envelope', coalesce(penvelopes, 0)),
                'weight', coalesce(pweight, 0),
                'cod', coalesce(pcod::numeric, 0),
                'declaredValue', coalesce(pdeclaredvalue::numeric, 0),
                'payment', ppayment,
                'refund', coalesce(prefund, ''),
                'returnPayment', coalesce(preturnpayment, ''),
                'observation', coalesce(pobservation, ''),
                'content', coalesce(pcontent, ''),
                'dimensions', jsonb_build_object('length', coalesce(plength, 0),
                                                 'height', coalesce(pheight, 0),
                                                 'width', coalesce(pwidth, 0)),
                'costCenter', coalesce(pcostcenter, ''),
                'options', coalesce(to_jsonb(array_remove(string_to_array(poptions, ','), '')), '[]'::jsonb)),
            'recipient', jsonb_build_object(
                'name', pname,
                'contactPerson', coalesce(pcontactperson, ''),
                'phone', coalesce(pphone, ''),
                'email', coalesce(pemail, ''),
                'address', jsonb_build_object('county', pcounty,
                                              'locality', plocality,
                                              'street', coalesce(pstreet, ''),
                                              'streetNo', coalesce(pstreetno, ''),
                                              'zipCode', coalesce(pzipcode, ''))))))::text;
end;
$$;

-- The delivery order of a document for the logistics provider, as XML.
-- perr says why there is none.
create or replace function o_externalizare_aviz_dsv(pdatadoc date, ptipdoc text, pnrdoc text,
                                                    out aviz_xml_dsv text, out perr text)
language plpgsql stable as $$
declare
    d record;
    llinii xml;
begin
    select * into d from doc where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;
    if not found then
        perr := 'Documentul ' || ptipdoc || ' ' || pnrdoc || ' din ' || to_char(pdatadoc, 'DD.MM.YYYY')
                || ' nu exista.';
        return;
    end if;
    select xmlagg(xmlelement(name "Line",
                             xmlelement(name "LineNo", p.scv),
                             xmlelement(name "Article", p.articol),
                             xmlelement(name "Unit", p.um),
                             xmlelement(name "Quantity", p.cant)) order by p.scv)
      into llinii
      from doc_poz p
     where p.data_doc = pdatadoc and p.tip_doc = ptipdoc and p.nr_doc = pnrdoc;
    if llinii is null then
        perr := 'Documentul ' || ptipdoc || ' ' || pnrdoc || ' nu are pozitii.';
        return;
    end if;
    aviz_xml_dsv := '<?xml version="1.0" encoding="UTF-8"?>'
        || xmlelement(name "INSDES",
               xmlelement(name "Header",
                   xmlelement(name "DocumentId", d.doc_id),
                   xmlelement(name "DocumentType", d.tip_doc),
                   xmlelement(name "DocumentNumber", d.nr_doc),
                   xmlelement(name "DocumentDate", to_char(d.data_doc, 'YYYY-MM-DD')),
                   xmlelement(name "Warehouse", d.magazie_sursa),
                   xmlelement(name "Consignee", xmlelement(name "Name", d.partener))),
               xmlelement(name "Lines", llinii))::text;
end;
$$;

-- Takes over one despatch advice received from the logistics provider: the
-- delivery of the document it names is confirmed and the file is marked
-- processed. A file that is not XML, names no known document or a document
-- never handed to the provider raises, and the file stays unprocessed.
create or replace function o_dsv_preluare_xml_conf_livrare(pdatapreluarefisier text)
returns boolean
language plpgsql as $$
declare
    m mesaje_externe%rowtype;
    lxml xml;
    ldocid text;
    d record;
begin
    select * into m from mesaje_externe where data_preluare_fisier = pdatapreluarefisier::timestamp;
    if not found then
        raise exception 'Mesajul preluat la % nu exista.', pdatapreluarefisier;
    end if;
    begin
        lxml := xmlparse(document m.continut_fisier);
    exception when others then
        raise exception 'Fisierul % nu este un document XML valid.', m.nume_fisier;
    end;
    ldocid := (xpath('//DocumentId/text()', lxml))[1]::text;
    if ldocid is null or ldocid !~ '^[0-9]{1,18}$' then
        raise exception 'Fisierul % nu indica documentul livrat (DocumentId).', m.nume_fisier;
    end if;
    select data_doc, tip_doc, nr_doc into d from doc where doc_id = ldocid::bigint;
    if not found then
        raise exception 'Fisierul % indica documentul % care nu exista.', m.nume_fisier, ldocid;
    end if;
    -- Only a document handed to the provider can be confirmed as delivered by it.
    update doc_stoc_extern
       set data_confirmare_livrare = localtimestamp
     where data_doc = d.data_doc and tip_doc = d.tip_doc and nr_doc = d.nr_doc
       and firma_externalizare_stoc = 'DSV';
    if not found then
        raise exception 'Fisierul % indica documentul %, care nu a fost predat la DSV.', m.nume_fisier, ldocid;
    end if;
    update mesaje_externe
       set data_preluare_in_yrk = localtimestamp,
           err_msg = null,
           info = 'Livrare confirmata: ' || d.tip_doc || ' ' || d.nr_doc || ' din ' || to_char(d.data_doc, 'DD.MM.YYYY')
     where data_preluare_fisier = m.data_preluare_fisier;
    return true;
end;
$$;
